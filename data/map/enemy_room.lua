-- The enemy room's events.

-- Arriving through the sample room's door.
function Arrive()
end

-- The spot at the left end leads back to the sample room's door.
function ToSampleRoom()
  TRA("sample_room", "FromEnemyRoom", 37, 9)
end

-- The door at the right end leads to the party room: the screen fades out on the way and in again
-- on arrival.
function ToPartyRoom()
  FAO(5)
  TRA("party_room", "Arrive", 2, 9)
end

-- Back from the party room.
function FromPartyRoom()
  FAI(5)
end
