-- Curly joins as a global entity beside Quote, stands for a second, then is driven by her copy
-- AI behind player 1. The event removes its trigger, which would start it again while Quote
-- stands on it.
function Start()
  DNP('Start')
  SGP('BF_mychar_curly', 8, 10, 0, 'curly')
  WAI(60)
  AGP('curly', true, 'player1')
end
