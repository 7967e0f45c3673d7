-- The dummy Jack starts on: his swimming form takes his place (once, though the form touches
-- the dummy too).
local swapped = false
function Swap()
  if swapped then return end
  swapped = true
  SWC(0, 'BF_mychar_jackfish', 'jf')
end
