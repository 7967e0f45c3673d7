-- The blank stage of the intro and of the item-script instances.

-- The intro stage's start event: nothing to show yet, the title follows at once.
function Intro()
end
