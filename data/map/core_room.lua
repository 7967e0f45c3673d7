-- The control core's room's events.

-- Each fight won here is kept with the saved game: once Malco has been beaten ("MalcoBeaten") he
-- stays away, and once the core has been ("CoreBeaten") it stays away too, its parts shut and the
-- room calm: true then.
local function Beaten()
  if FLJ("MalcoBeaten") then
    DNP("Malco")
  end
  if not FLJ("CoreBeaten") then
    return false
  end
  DNP("Core")
  return true
end

-- Malco fights on after the core: the boss bar shows his life while he has not been beaten.
local function MalcoFightsOn()
  if not FLJ("MalcoBeaten") then
    BSL("Malco")
  end
end

-- Every way in: the boss bar shows the core's life; once the core has run (it finds its flower
-- and honeycomb on its first frame) it is booted and the honeycomb opens. With the core beaten,
-- the bar shows Malco's life until he is beaten too.
local function Enter()
  if Beaten() then
    MalcoFightsOn()
    FAI(5)
    return
  end
  BSL("Core")
  FAI(5)
  WAI(2)
  ANP("Core", "boot")
end

-- Arriving from the arowana's pool.
function Arrive()
  Enter()
end

-- The core's life has reached 0 (raised once by the game): the win is kept for good, and the bar
-- turns to Malco while he fights on.
function Core()
  FLP("CoreBeaten")
  MalcoFightsOn()
  Say("The control core is down:\nthe fight is won!", "quote_smile")
end

-- Malco's life has reached 0 (raised once by the game), for good. The core fights on: the box
-- shows for two seconds and closes by itself, the keys stay free.
function Malco()
  FLP("MalcoBeaten")
  MSG("Malco is down!")
  WAI(120)
  CLO()
end

-- The spot at the left end leads back to the door on the arowana's ledge.
function ToBossRoom()
  FAO(5)
  TRA("boss_room", "FromCoreRoom", 4, 8)
end

-- The door at column 4 leads to Puu and Tala's room.
function ToPuuRoom()
  FAO(5)
  TRA("puu_room", "Arrive", 2, 12)
end

-- Back from Puu and Tala's room, on its door: the same fight as from the pool.
function FromPuuRoom()
  Enter()
end

-- A game continued in this room: the same as every way in (a beaten boss stays away, an unbeaten
-- one is set up and bound to the bar).
function Continue()
  ShowFlagLooks()
  Enter()
end
