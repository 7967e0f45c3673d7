-- The cut-scene room's events.

-- Arriving through the hall's door at column 30: a short scene with the keys locked. King and
-- Curly walk in and stop, Colon lies down to sleep, Balrog paces and stops, King shows his sword,
-- the sky dragon flies to King, Kanpa throws his hook at Balrog and takes it back, and a banknote
-- flutters down. Then the keys are given back.
function Arrive()
  KEY()
  FAI(5)
  SNP("BF_king_animate", 3, 9, 1, "", "King")
  SNP("BF_curly_animate", 2, 9, 1, "", "Curly")
  ANP("King", "walk", 1)
  ANP("Curly", "walk", 1)
  ANP("Colon", "sleep", 1)
  ANP("Balrog", "walk", 0)
  WAI(60)
  ANP("King", "normal", 1)
  ANP("Curly", "normal", 1)
  ANP("Balrog", "normal", 0)
  ANP("King", "show_sword", 1)
  SNP("BF_skydragon_animate", 34, 3, 0, "", "Dragon")
  ANP("Dragon", "set_target")
  ANP("Dragon", "King")
  ANP("Dragon", "fly_speed_up")
  ANP("Dragon", "fly_target")
  SNP("BF_mychar_kanpa_animate", 33, 9, 0, "", "Kanpa")
  ANP("Kanpa", "hook_ani_throw")
  WAI(30)
  ANP("Kanpa", "hook_ani_set_target")
  ANP("Kanpa", "Balrog")
  WAI(60)
  ANP("Kanpa", "hook_finish")
  SNP("BF_bill", 20, 5, 0)
  WAI(30)
  KEY(false)
end

-- The spot at the left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromActorRoom", 30, 9)
end
