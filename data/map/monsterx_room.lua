-- MonsterX's room's events.

-- Once the fight here has been won ("MonsterXBeaten", kept with the saved game) the room is calm:
-- true then, and the beaten boss is taken away.
local function Beaten()
  return FightWon("MonsterXBeaten", "MonsterX")
end

-- Every way in: MonsterX's missile launchers and paw cores are named "Launcher" as they come (so
-- that the launchers event can see them), the boss bar shows MonsterX's life and the room fades
-- in; its fight starts 90 updates (a second and a half) later. Its first paw then fades in at a
-- wall for 30 updates and sweeps the floor, so that whoever comes in and stands still has two
-- seconds and more before anything reaches him. The keys stay free meanwhile. A won fight
-- leaves the room calm.
local function Enter()
  if Beaten() then
    FAI(5)
    return
  end
  ELT("bf_am_fishmissilebase", "Launcher")
  ELT("bf_am_pawcore", "Launcher")
  BSL("MonsterX")
  FAI(5)
  WAI(90)
  ANP("MonsterX", "fight")
end

-- Arriving from the hall.
function Arrive()
  Enter()
end

-- MonsterX queues this once, on the hit that takes half its life: its first form is beaten. Its
-- eyes stay shut (no hit counts on them) while the attacks it still has queued run out (up to
-- about 50 seconds), then its second form wakes. The box says so, stays until it is read and
-- closes by itself; the keys stay free.
function MonsterXHalfLife()
  FLP("MonsterXHalfLife")
  MSG("MonsterX: half its life is gone!\nIts last attacks run out,\nthen its second form wakes.")
  WAI(360)
  CLO()
end

-- MonsterX queues this, its first form beaten, while missile launchers and paw cores of its
-- attack 1 are out (at the half-life hit, after its box, or when a queued attack 1 launches
-- them): that attack ends only when every one of them is destroyed, so the box says what to
-- shoot. It runs when the box before it has closed, so it looks at the arena itself: with none
-- left there is nothing to say. The box shows at once and closes by itself after 6 seconds, or
-- as soon as the last one is down.
function MonsterXHalfLifeLaunchers()
  if not ECJ("Launcher") then
    return
  end
  TUR()
  MSG("Shoot its launchers and paw cores:\nits attack goes on\nuntil they are all down.")
  for _ = 1, 360 do
    WAI(0)  -- the next update
    if not ECJ("Launcher") then
      break
    end
  end
  CLO()
end

-- MonsterX queues this when the first form's last attack has ended: the second form starts.
function MonsterXFormEnd()
  ANP("MonsterX", "second_form")
end

-- MonsterX's life has reached 0 (raised once by the game): the win is kept for good.
function MonsterX()
  FLP("MonsterXBeaten")
  Say("MonsterX is down:\nthe fight is won!", "quote_smile")
end

-- The spot at the arena's left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromMonsterXRoom", 26, 9)
end

-- A game continued in this room: the same as every way in (a beaten boss stays away, an unbeaten
-- one is set up and bound to the bar).
function Continue()
  ShowFlagLooks()
  Enter()
end
