-- Runs in every map's event script state before the map's own script: shared definitions of
-- the sample game. Events are global functions named like the events that maps and stages
-- queue; the "tsc" commands (MSG, NOD, YNJ, FLP, ...) are globals as well.

-- A character that runs out of life queues "Died"; one that runs out of air, "Drown".
function Died()
  MSG("Quote is down. The room's enemies won this time.")
  NOD()
end

function Drown()
  MSG("Quote ran out of air.")
  NOD()
end

-- The inventory: the items and missions the sample game knows. Registering runs with every map's
-- script state (the first registration stays); the descriptions run in the item-script
-- instances, which read this script too.
RGI("LifeCapsule", "BF_item_lifecapsule", "LifeCapsuleText", "LifeCapsuleUse", false)

function LifeCapsuleText()
  TUR()
  MSG("A life capsule, found at the sign.")
  W99()
end

function LifeCapsuleUse()
  TUR()
  MSG("It hums quietly. Not yet.")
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
