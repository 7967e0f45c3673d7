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
