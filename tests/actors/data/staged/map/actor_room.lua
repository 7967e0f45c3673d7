-- The cut-scene room with a scene staged outside the map: King and Curly wait three tiles beside
-- it on row 9, Puu and the soap walker 25 rows above it. After 300 updates the script brings
-- them in: King and Curly onto the floor (MNP) and walking toward each other for 40 updates,
-- Puu and the walker dropped onto the floor.
function Arrive()
  FAI(5)
  SNP("BF_king_animate", -3, 9, 1, "", "King")
  SNP("BF_curly_animate", 43, 9, 0, "", "Curly")
  SNP("BF_puu_animate", 10, -25, 1, "", "Puu")
  SNP("BF_soapwalker_animate", 30, -25, 0, "", "Walker")
  WAI(300)
  MNP("King", 5, 9, 1)
  MNP("Curly", 34, 9, 0)
  ANP("King", "walk", 1)
  ANP("Curly", "walk", 0)
  ANP("Puu", 1000, 1)
  ANP("Walker", 1000, 0)
  WAI(40)
  ANP("King", "normal", 1)
  ANP("Curly", "normal", 0)
end

-- The spot at the left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromActorRoom", 30, 9)
end
