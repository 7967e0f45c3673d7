-- The gate room's events.

-- Arriving from the mechanism room: a short scene with the keys locked. The camera follows its
-- point gliding right, the helicopter lands, the pushcart rolls in from the wall and King in the
-- cage shows his sword; the countdown is wound up for the bell. Then the camera and the keys go
-- back to Quote.
function Arrive()
  ShowFlagLooks()
  KEY()
  FAI(5)
  ANP("Bell", "countdown", 90)
  FON("CamPoint", 0)
  ANP("CamPoint", "set_speed", 2)
  ANP("CamPoint", "right", 0)
  ANP("Heli", "fly", 0)
  ANP("Heli", "landing", 0)
  ANP("Cart", "move", 0)
  ANP("Cage", "show_sword", 1)
  WAI(40)
  ANP("CamPoint", "stop", 0)
  ANP("Cart", "stop", 0)
  FOM()
  KEY(false)
end

-- The spot at the left end leads back to the mechanism room's door.
function ToMechanismRoom()
  FAO(5)
  TRA("mechanism_room", "FromGateRoom", 12, 15)
end

-- The countdown ran out.
function Bell()
  FLP("BellRang")
end

-- All three torches burn at once: remembered, and the large door rumbles open; it stands open
-- from then on.
FlagLook("GateTorches", "BigDoor", "open", 0)

function TorchesLit()
  FLP("GateTorches")
  ANP("BigDoor", "opening", 0)
end

-- The doors of the row: one real, the others painted.
function RealDoor()
  MSG("This door is real, but it is locked.")
  WAI(60)
  CLO()
end

function FakeDoor()
  MSG("Only a painted door.")
  WAI(60)
  CLO()
end

-- Examining the arrival spot makes the release setter let out three banknotes, a second apart.
function StartRelease()
  ANP("Release", "set_npc_type", 0)
  ANP("Release", "BF_bill", 0)
  ANP("Release", "set_npc_num", 3)
  ANP("Release", "set_npc_interval", 60)
  ANP("Release", "start", 0)
end
