-- The hall's events.

-- Arriving through the party room's right-end door.
function Arrive()
  FAI(5)
end

-- The signs by the way in teach the moves the fights behind the doors ask for: the booster
-- (the SoapKing's hall cannot be won without it; MonsterX's paws are flown over), the charged
-- shot (MonsterX's eyes are out of a plain shot's reach; its last page says the red demon wants
-- the large capsule's life) and the skill keys. Each page waits
-- for Z; the keys are held until the last is closed.
function BoosterSign()
  KEY()
  MSG("The booster: jump with Z, then\npress Z again in the air and\nhold it: Quote flies up.")
  NOD()
  CLR()
  MSG("An arrow key held as he starts\nflies him that way. He flies until\nZ is let go or the fuel is out.")
  NOD()
  CLR()
  MSG("Nothing hurts him while he flies.\nThe fuel fills up again\nonce he stands on the ground.")
  NOD()
  KEY(false)
end

function ChargeSign()
  KEY()
  MSG("X shoots. Hold X, then let go:\nthe charged shot, a laser\nthat flies twice as far.")
  NOD()
  CLR()
  MSG("Held a third of a second, it\nfires; held a second, it hits\nharder; two and a half: hardest.")
  NOD()
  CLR()
  MSG("Up held while shooting aims up;\ndown held in the air aims down.")
  NOD()
  CLR()
  MSG("The red demon behind the first\ndoor is too strong at 100 life:\ntake the large capsule first.")
  NOD()
  KEY(false)
end

function SkillSign()
  KEY()
  MSG("A takes the Spur, the gun\nQuote starts with.")
  NOD()
  CLR()
  MSG("S takes the missile launcher:\nX then fires three missiles,\nas long as the meter lasts.")
  NOD()
  CLR()
  MSG("D locks Quote's facing and aim\nwhile he walks; D again frees them.")
  NOD()
  KEY(false)
end

-- The spot at the left end leads back to the party room's door.
function ToPartyRoom()
  FAO(5)
  TRA("party_room", "FromHall", 38, 9)
end

-- The door at column 6 leads to the red demon's room.
function ToDemonRoom()
  FAO(5)
  TRA("demon_room", "Arrive", 2, 15)
end

-- Back from the red demon's room, on its door.
function FromDemonRoom()
  FAI(5)
end

-- The door at column 34 leads to the puppies' room.
function ToPuppyRoom()
  FAO(5)
  TRA("puppy_room", "Arrive", 2, 9)
end

-- Back from the puppies' room, on its door.
function FromPuppyRoom()
  FAI(5)
end

-- The door at column 10 leads to the mechanism room.
function ToMechanismRoom()
  FAO(5)
  TRA("mechanism_room", "Arrive", 2, 15)
end

-- Back from the mechanism room, on its door.
function FromMechanismRoom()
  FAI(5)
end

-- The door at column 30 leads to the cut-scene room.
function ToActorRoom()
  FAO(5)
  TRA("actor_room", "Arrive", 2, 9)
end

-- Back from the cut-scene room, on its door.
function FromActorRoom()
  FAI(5)
end

-- The door at column 14 leads to the arowana's pool.
function ToBossRoom()
  FAO(5)
  TRA("boss_room", "Arrive", 2, 8)
end

-- Back from the arowana's pool, on its door.
function FromBossRoom()
  FAI(5)
end

-- The door at column 26 leads to the middle of MonsterX's arena (columns 10 to 30): its fight
-- starts a second and a half after the arrival, then its side paws fade in at the walls, each 48
-- px wide, and sweep the floor, so a newcomer who stands still has the time to look and sees the
-- first one come across half the arena before it reaches him.
function ToMonsterXRoom()
  FAO(5)
  TRA("monsterx_room", "Arrive", 20, 20)
end

-- Back from MonsterX's room, on its door.
function FromMonsterXRoom()
  FAI(5)
end

-- The door at column 22 leads to the Tap's arena.
function ToTapRoom()
  FAO(5)
  TRA("tap_room", "Arrive", 2, 15)
end

-- Back from the Tap's arena, on its door.
function FromTapRoom()
  FAI(5)
end

-- The door at column 18 leads to the catching room.
function ToCatchRoom()
  FAO(5)
  TRA("catch_room", "Arrive", 2, 9)
end

-- Back from the catching room, on its door.
function FromCatchRoom()
  FAI(5)
end
