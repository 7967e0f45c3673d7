-- The pause menu: its menu is an entity of the system plug-in; no events of its own.

-- No game runs here: the play timer that every room's shared script starts stays hidden.
TIM(false, false)
