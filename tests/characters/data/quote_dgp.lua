-- The dummy above Quote's flight: touching it removes Quote, whose Spur is charging and whose
-- fuel bar shows.
function Drop()
  DGP('player1')
end
