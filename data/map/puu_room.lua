-- Puu and Tala's room's events.

-- Once the fight here has been won ("GroupBeaten", kept with the saved game) the room is calm:
-- true then, and the group's life is gone from the start, so that Puu and Tala lie beaten.
local function Beaten()
  if not FLJ("GroupBeaten") then
    return false
  end
  KIL("BF_boss_grouphpbbar")
  return true
end

-- Every way in: the group's total becomes 500, the boss bar shows it, and the room fades in. A
-- won fight leaves the room calm.
local function Enter()
  if Beaten() then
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

-- A game continued in this room: the same as every way in (a beaten boss stays away, an unbeaten
-- one is set up and bound to the bar).
function Continue()
  ShowFlagLooks()
  Enter()
end
