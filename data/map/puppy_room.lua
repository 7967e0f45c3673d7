-- The puppies' room's events.

-- Arriving through the hall's door at column 34.
function Arrive()
  FAI(5)
end

-- The spot at the left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromPuppyRoom", 34, 9)
end
