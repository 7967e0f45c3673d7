-- Curly and a second Quote join as global entities driven by copy AIs that follow each other:
-- the AIs must break the circle and line up behind player 1. The event removes its trigger.
function Start()
  DNP('Start')
  SGP('BF_mychar_curly', 8, 10, 0, 'curly')
  SGP('BF_mychar_quote', 11, 10, 0, 'quote2')
  WAI(30)
  AGP('curly', true, 'quote2')
  AGP('quote2', true, 'curly')
end
