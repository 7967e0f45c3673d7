-- The blank stage of the intro and of the item-script instances.

-- No game runs here: the play timer that every room's shared script starts stays hidden.
TIM(false, false)

-- The intro stage's start event: nothing to show yet, the title follows at once.
function Intro()
end
