-- The arowana's pool's events.

-- Once the fight here has been won ("FishBeaten", kept with the saved game) the room is calm:
-- true then, and the beaten boss is taken away.
local function Beaten()
  return FightWon("FishBeaten", "Fish")
end

-- Every way in: the fish is fenced in between columns 2 and 38, the boss bar shows its life, and
-- the room fades in. A won fight leaves the room calm.
local function Enter()
  if Beaten() then
    FAI(5)
    return
  end
  ANP("Fish", "lside", 2)
  ANP("Fish", "rside", 38)
  BSL("Fish")
  FAI(5)
end

-- Arriving from the hall.
function Arrive()
  Enter()
end

-- The arowana's life has reached 0 (raised once by the game): the win is kept for good.
function Fish()
  FLP("FishBeaten")
  Say("The arowana is down:\nthe fight is won!", "quote_smile")
end

-- The spot at the left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromBossRoom", 14, 9)
end

-- The door on the ledge leads to the control core's room.
function ToCoreRoom()
  FAO(5)
  TRA("core_room", "Arrive", 2, 12)
end

-- Back from the control core's room, on the ledge's door: the same fight as from the hall.
function FromCoreRoom()
  Enter()
end

-- A game continued in this room: the same as every way in (a beaten boss stays away, an unbeaten
-- one is set up and bound to the bar).
function Continue()
  ShowFlagLooks()
  Enter()
end
