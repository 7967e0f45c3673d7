-- Puu and Tala's room's events.

-- Every way in: the group's total becomes 500, the boss bar shows it, and the room fades in.
-- Once the group has been beaten ("GroupBeaten", kept with the saved game) its life is gone from
-- the start: Puu and Tala lie beaten, no bar shows and the room is calm.
local function Enter()
  if FLJ("GroupBeaten") then
    KIL("BF_boss_grouphpbbar")
    FAI(5)
    return
  end
  ANP("Group", 500, 1)
  BSL("Group")
  FAI(5)
end

-- Arriving from the control core's room.
function Arrive()
  Enter()
end

-- The group's shared life has reached 0 (raised once by the game): the win is kept for good.
-- Taken again on a later arrival, it says nothing.
function Group()
  if FLJ("GroupBeaten") then
    return
  end
  FLP("GroupBeaten")
  Say("Puu and Tala are down:\nthe fight is won!", "quote_smile")
end

-- The spot at the left end leads back to the door of the control core's room.
function ToCoreRoom()
  FAO(5)
  TRA("core_room", "FromPuuRoom", 4, 12)
end
