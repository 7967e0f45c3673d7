-- The SoapKing's hall's events.

-- Once the fight here has been won ("KingBeaten", kept with the saved game) the room is calm:
-- true then, and the beaten boss is taken away.
local function Beaten()
  return FightWon("KingBeaten", "King")
end

-- Every way in: the king walks in from the right end, stops, the boss bar shows his life (one
-- line of his 500) and the fight starts. His magic bubbles turn Quote into his fish form for a
-- while. A won fight leaves the room calm.
local function Enter()
  if Beaten() then
    FAI(5)
    return
  end
  FAI(5)
  ANP("King", "walk", 0)
  WAI(90)
  ANP("King", "normal", 0)
  WAI(20)
  BSL("King")
  ANP("King", "fight", 0)
end

-- Arriving from the Tap's arena.
function Arrive()
  Enter()
end

-- The king's life has reached 0 (raised once by the game): the win is kept for good.
function King()
  FLP("KingBeaten")
  Say("The SoapKing is down:\nthe fight is won!", "quote_smile")
end

-- The spot at the left end leads back to the Tap's arena's door.
function ToTapRoom()
  FAO(5)
  TRA("tap_room", "FromSoapKingRoom", 43, 15)
end

-- A game continued in this room: the same as every way in (a beaten boss stays away, an unbeaten
-- one is set up and bound to the bar).
function Continue()
  ShowFlagLooks()
  Enter()
end
