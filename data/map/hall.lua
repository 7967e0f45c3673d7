-- The hall's events.

-- Arriving through the party room's right-end door.
function Arrive()
  FAI(5)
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
