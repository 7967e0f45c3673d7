-- The control core's room's events.

-- Arriving from the arowana's pool: the boss bar shows the core's life; once the core has run
-- (it finds its flower and honeycomb on its first frame) it is booted and the honeycomb opens.
function Arrive()
  BSL("Core")
  FAI(5)
  WAI(2)
  ANP("Core", "boot")
end

-- The core's life has reached 0 (raised once by the game).
function Core()
  Say("The control core is down:\nthe fight is won!", "quote_smile")
end

-- Malco's life has reached 0 (raised once by the game). The core fights on: the box shows for
-- two seconds and closes by itself, the keys stay free.
function Malco()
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

-- Back from Puu and Tala's room, on its door.
function FromPuuRoom()
  FAI(5)
end
