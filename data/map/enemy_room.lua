-- The enemy room's events.

-- Arriving through the sample room's door.
function Arrive()
end

-- The spot at the left end leads back to the sample room's door.
function ToSampleRoom()
  TRA("sample_room", "FromEnemyRoom", 37, 9)
end
