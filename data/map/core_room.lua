-- The control core's room's events.

-- Every way in: the boss bar shows the core's life; once the core has run (it finds its flower
-- and honeycomb on its first frame) it is booted and the honeycomb opens. Each fight won here is
-- kept with the saved game: once the core has been beaten ("CoreBeaten") it stays away and its
-- parts stay shut, and once Malco has been ("MalcoBeaten") he stays away.
local function Enter()
  if FLJ("MalcoBeaten") then
    DNP("Malco")
  end
  if FLJ("CoreBeaten") then
    DNP("Core")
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

-- The core's life has reached 0 (raised once by the game): the win is kept for good.
function Core()
  FLP("CoreBeaten")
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
