-- Puu and Tala's room's events.

-- Arriving from the control core's room: the group's total becomes 500, the boss bar shows it,
-- and the room fades in.
function Arrive()
  ANP("Group", 500, 1)
  BSL("Group")
  FAI(5)
end

-- The group's shared life has reached 0 (raised once by the game).
function Group()
  Say("Puu and Tala are down:\nthe fight is won!", "quote_smile")
end

-- The spot at the left end leads back to the door of the control core's room.
function ToCoreRoom()
  FAO(5)
  TRA("core_room", "FromPuuRoom", 4, 12)
end
