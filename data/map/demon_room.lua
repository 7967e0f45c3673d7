-- The red demon's room's events.

-- Every way in: the boss bar shows the demon's life (one line of its 500), the fight starts, and
-- the room fades in. Once the demon has been beaten ("DemonBeaten", kept with the saved game) it
-- and the room's shooters stay away and the room is calm.
local function Enter()
  if FLJ("DemonBeaten") then
    DNP("Demon")
    DNP("Shooter")
    FAI(5)
    return
  end
  BSL("Demon")
  ANP("Demon", "fight")
  FAI(5)
end

-- Arriving from the hall.
function Arrive()
  Enter()
end

-- The demon's life has reached 0 (raised once by the game). The fight is won: the room's
-- shooters (every one placed with the event "Shooter") leave at once and the homing shots they
-- left behind (fish missiles, the paw cores' shots) are shot down, so that nothing hunts Quote
-- any more; the other shots fly straight on into the walls. The win is kept for good.
function Demon()
  FLP("DemonBeaten")
  DNP("Shooter")
  KIL("BF_am_fishmissile")
  KIL("BF_AmGaudiProjectile")
  Say("The red demon is down:\nthe fight is won!", "quote_smile")
end

-- The spot at the left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromDemonRoom", 6, 9)
end
