-- Runs in every map's event script state before the map's own script: shared definitions of
-- the sample game. Events are global functions named like the events that maps and stages
-- queue; the "tsc" commands (MSG, NOD, YNJ, FLP, ...) are globals as well.

-- The play timer runs whenever a game runs, shown at the top right. A running game always holds
-- the flag "Lit" (the new game's start sets it, a save keeps it, a map test's first light switch
-- sets it); the flags are empty only while the first room of a new or a continued game loads (a
-- load restores the flags after the room's script has run). So a new game and a continued one
-- start the timer at 0, and a change of room keeps it running. The title, the pause menu and the
-- intro hide it again (their own scripts).
if not FLJ("Lit") then
  TIM(true, true)
end

-- A message the player reads before playing on, with Quote's face (normal unless another face
-- is given): the keys are held while the box waits, so Quote cannot walk away from it. The box
-- does not wrap: each line of the text, beside the face, fits the box (tests/ui/msgbox_test
-- measures every text given here).
function Say(text, face)
  KEY()
  FAC(face or "quote_normal")
  MSG(text)
  NOD()
  FAC()
  KEY(false)
end

-- A character that runs out of life queues "Died"; one that runs out of air, "Drown". The box
-- says so for two seconds, the screen fades out and the game starts again: from the last save,
-- or as a new game when there is none (the title's "continue" reads the same save).
function Died()
  FAC("quote_hurt")
  MSG("Quote is down...")
  WAI(120)
  GameOver()
end

function Drown()
  FAC("quote_hurt")
  MSG("Quote ran out of air.")
  WAI(120)
  GameOver()
end

function GameOver()
  FAC()
  CLO()
  FAO(5)
  INI()
end

-- Objects whose look a flag decides (a chest once opened, a door once open): a room names each
-- at its top level with FlagLook (the flag, the object's event name, and what ANP gives it:
-- the action and the direction, or a command and its value). ShowFlagLooks shows every named
-- object of the room as the flags say: the game runs "Continue" when a save is loaded (the
-- room's script runs before the flags are back), and a room's arrival events call it after a
-- door.
FlagLooks = {}

function FlagLook(flag, name, action, value)
  FlagLooks[#FlagLooks + 1] = {flag, name, action, value}
end

function ShowFlagLooks()
  for _, look in ipairs(FlagLooks) do
    if FLJ(look[1]) then
      ANP(look[2], look[3], look[4])
    end
  end
end

function Continue()
  ShowFlagLooks()
end

-- A won fight stays won: once the room's win flag is raised (kept with the saved game), the
-- beaten bosses named are taken away on every arrival; true then, and the room is calm.
function FightWon(flag, ...)
  if not FLJ(flag) then
    return false
  end
  for _, name in ipairs({...}) do
    DNP(name)
  end
  return true
end

-- A life capsule lying in a room (placed with the event "LifeCapsuleFound", touched): the first
-- one taken in a game raises Quote's most life from 55 to 100 and fills it; its flag keeps it
-- taken (a saved game too), and every capsule of the room goes. Each is placed hidden by that
-- flag (eid "LifeCapsuleFound", fHide), so none is there again when Quote comes back.
function LifeCapsuleFound()
  DNP("LifeCapsuleFound")
  if not FLJ("LifeCapsuleFound") then
    FLP("LifeCapsuleFound")
    MLP(45)
    LIP(45)
  end
end

-- The large life capsule beside MonsterX's door (placed with the event and the hiding flag
-- "BigLifeCapsuleFound"): once a game it raises Quote's most life by 120 and fills it, whatever
-- the other capsules gave; taken, it is not placed again.
function BigLifeCapsuleFound()
  DNP("BigLifeCapsuleFound")
  if not FLJ("BigLifeCapsuleFound") then
    FLP("BigLifeCapsuleFound")
    MLP(120)
    LIP(120)
  end
end

-- The light switch of the sample rooms: a map test or a recording starts in the dark; the first
-- touch of a switch tile fades the room in (a started game is lit already), and every switch
-- tile goes, so it does not run again in the room.
function RoomLight()
  DNP("RoomLight")
  if not FLJ("Lit") then
    FLP("Lit")
    FAI(5)
  end
end

-- The inventory: the items and missions the sample game knows. Registering runs with every map's
-- script state (the first registration stays); the descriptions run in the item-script
-- instances, which read this script too.
-- The empty capsule, from the sample room's chest and its touch sign: a keepsake, named apart
-- from the life capsules lying in the rooms (which are taken by touch and raise Quote's life).
RGI("EmptyCapsule", "BF_item_lifecapsule", "EmptyCapsuleText", "EmptyCapsuleUse", false)
-- The map, found in the sample room's chest: while it is held, the map key opens the overview.
RGI("MapSystem", "BF_item_mapsystem", "MapSystemText", "MapSystemUse", false)

function EmptyCapsuleText()
  TUR()
  MSG("An empty capsule. It holds no life.")
  W99()
end

function MapSystemText()
  TUR()
  MSG("The map: the map key shows\nthe whole room, small.")
  W99()
end

function MapSystemUse()
  TUR()
  MSG("Press the map key (W) to unfold it.")
  W99()
end

function EmptyCapsuleUse()
  TUR()
  MSG("It is empty. Full ones lie in the hall.")
  W99()
end

-- Quote's skills as the inventory's skill bar describes them (the bar's slots name these events).
function QuoteSkill_Spur()
  TUR()
  MSG("Spur: hold the skill key to charge a beam.")
  W99()
end

function QuoteSkill_Spur_Check()
  W99()
end

function QuoteSkill_SuperMissile()
  TUR()
  MSG("Super missile: a fast shot that bursts.")
  W99()
end

function QuoteSkill_SuperMissile_Check()
  W99()
end

function QuoteSkill_Lock()
  TUR()
  MSG("Lock: keeps Quote facing one way.")
  W99()
end

function QuoteSkill_Lock_Check()
  W99()
end
