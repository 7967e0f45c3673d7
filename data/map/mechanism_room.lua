-- The mechanism room's events.

-- Arriving from the hall.
function Arrive()
  FAI(5)
end

-- The spot at the left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromMechanismRoom", 10, 9)
end

-- The door at column 12 leads to the gate room.
function ToGateRoom()
  FAO(5)
  TRA("gate_room", "Arrive", 3, 15)
end

-- Back from the gate room, on the door.
function FromGateRoom()
  FAI(5)
end

-- Examining the spot left of the lift block raises it three tiles.
function RaiseLift()
  ANP("Lift", "up", 48)
end

-- Examining the spot under the ceiling's spike moves it a tile down: moved, it falls.
function ShakeSpike()
  MNP("Spike", 31, 2, 0)
end

-- A partner squeezed between a sinking platform and the floor: the first platform names its own
-- event, the second leaves the common one.
function Squashed()
  MSG("Squashed under the platform...")
  WAI(90)
  CLO()
end

function DeathByMovingPlatform()
  MSG("Caught under a moving platform...")
  WAI(90)
  CLO()
end
