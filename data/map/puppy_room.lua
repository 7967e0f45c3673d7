-- The puppies' room's events.

-- Arriving through the hall's door at column 34.
function Arrive()
  FAI(5)
  ANP("swim_jack", "show_gun", 1)
  ANP("swim_jack", "wander", 1)
  ANP("swim_santa", "show_gun", 0)
end

-- Examining the spot at column 19: the actors' scene. The puppy drops and lies, then walks;
-- Jack and Santa turn into fish, Santa swims to Jack while he drifts about, and both leap high
-- out of the room and land on their feet again (the leap takes about 320 updates).
function SwimShow()
  ANP("actor_puppy", "fall", 1)
  ANP("swim_jack", "transform_fish", 1)
  ANP("swim_santa", "transform_fish", 0)
  WAI(30)
  ANP("swim_jack", "float_around", 1)
  ANP("swim_santa", "set_target", 0)
  ANP("swim_santa", "swim_jack", 0)
  ANP("swim_santa", "swim_target", 0)
  ANP("actor_puppy", "walk", 1)
  WAI(90)
  ANP("actor_puppy", "normal", 0)
  ANP("swim_jack", "big_jump", 1)
  ANP("swim_santa", "big_jump", 0)
  WAI(360)
  ANP("swim_jack", "show_gun", 1)
  ANP("swim_jack", "wander", 1)
  ANP("swim_santa", "show_gun", 0)
end

-- The spot at the left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromPuppyRoom", 34, 9)
end
