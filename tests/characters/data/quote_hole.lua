-- The hole's bottom row: the screen fades out, then the fall leads to tile (5, 2) of the room,
-- whose arrival fades in and sets "landed".
function Fall()
  FAO(5)
  TRA("quote_hole", "Landed", 5, 2)
end

function Landed()
  FAI(5)
  FLP("landed")
end
