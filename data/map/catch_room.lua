-- The catching room's events.

-- Arriving through the hall's door at column 18.
function Arrive()
  FAI(5)
end

-- The spot at the left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromCatchRoom", 18, 9)
end
