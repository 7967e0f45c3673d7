-- The red demon's room's events.

-- Once the fight here has been won ("DemonBeaten", kept with the saved game) the room is calm:
-- true then, and the beaten demon and the room's shooters are taken away.
local function Beaten()
  return FightWon("DemonBeaten", "Demon", "Shooter")
end

-- Every way in: the boss bar shows the demon's life (one line of its 500), the fight starts, and
-- the room fades in. A won fight leaves the room calm.
local function Enter()
  if Beaten() then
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

-- A game continued in this room: the same as every way in (a beaten boss stays away, an unbeaten
-- one is set up and bound to the bar).
function Continue()
  ShowFlagLooks()
  Enter()
end
