-- The Tap's arena's events.

-- Once the fight here has been won ("TapBeaten", kept with the saved game) the room is calm: true
-- then, and the beaten boss is taken away.
local function Beaten()
  return FightWon("TapBeaten", "Tap")
end

-- Every way in: the Tap drops in (passing through the map for its first 10 frames), the boss bar
-- shows its life (one line of its 400) and, once it has landed, the fight starts. A won fight
-- leaves the room calm.
local function Enter()
  if Beaten() then
    FAI(5)
    return
  end
  ANP("Tap", 1010, 0)
  BSL("Tap")
  FAI(5)
  WAI(100)
  ANP("Tap", "fight")
end

-- Arriving from the hall.
function Arrive()
  Enter()
end

-- The Tap's life has reached 0 (raised once by the game): the win is kept for good.
function Tap()
  FLP("TapBeaten")
  Say("The Tap is down:\nthe fight is won!", "quote_smile")
end

-- The spot at the left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromTapRoom", 22, 9)
end

-- The door at column 43 leads to the SoapKing's hall.
function ToSoapKingRoom()
  FAO(5)
  TRA("soapking_room", "Arrive", 2, 19)
end

-- Back from the SoapKing's hall, on the door: the same fight as from the hall.
function FromSoapKingRoom()
  Enter()
end

-- A game continued in this room: the same as every way in (a beaten boss stays away, an unbeaten
-- one is set up and bound to the bar).
function Continue()
  ShowFlagLooks()
  Enter()
end
