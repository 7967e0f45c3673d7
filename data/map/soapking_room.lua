-- The SoapKing's hall's events.

-- Arriving from the Tap's arena: the king walks in from the right end, stops, the boss bar shows
-- his life (one line of his 500) and the fight starts. His magic bubbles turn Quote into his fish
-- form for a while.
function Arrive()
  FAI(5)
  ANP("King", "walk", 0)
  WAI(90)
  ANP("King", "normal", 0)
  WAI(20)
  BSL("King")
  ANP("King", "fight", 0)
end

-- The king's life has reached 0 (raised once by the game).
function King()
  Say("The SoapKing is down:\nthe fight is won!", "quote_smile")
end

-- The spot at the left end leads back to the Tap's arena's door.
function ToTapRoom()
  FAO(5)
  TRA("tap_room", "FromSoapKingRoom", 43, 15)
end
