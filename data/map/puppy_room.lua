-- The puppies' room's events.

-- Arriving through the hall's door at column 34.
function Arrive()
  FAI(5)
  ANP("swim_jack", "show_gun", 1)
  ANP("swim_jack", "wander", 1)
  ANP("swim_santa", "show_gun", 0)
  ANP("actor_arowana", "float", 0)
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

-- Examining the spot at column 42: Sue, Toroko and Chako turn into fish, swim down into the pool
-- to the arowana (about 240 updates) and leap out to the left, over the step, landing on their
-- feet; meanwhile the soap walker walks and turns its back, Puu opens its mouth and the soap
-- king puts on his crown and walks a few steps with his wand; then everyone stands again and
-- the king puts his wand away.
function FishShow()
  ANP("actor_sue", "transform_fish", 1)
  ANP("actor_toroko", "transform_fish", 1)
  ANP("actor_chako", "transform_fish", 1)
  ANP("actor_soapwalker", "walk", 1)
  ANP("actor_puu", "open_mouth", 0)
  ANP("actor_soapking", "show_crown", 0)
  WAI(30)
  for _, who in ipairs({"actor_sue", "actor_toroko", "actor_chako"}) do
    ANP(who, "set_target", 0)
    ANP(who, "actor_arowana", 0)
    ANP(who, "swim_target", 1)
  end
  ANP("actor_soapwalker", "back", 0)
  ANP("actor_soapking", "walk", 0)
  WAI(60)
  ANP("actor_soapking", "normal", 0)
  ANP("actor_soapking", "hide_wand", 0)
  WAI(190)
  ANP("actor_sue", "big_jump", 0)
  ANP("actor_toroko", "big_jump", 0)
  ANP("actor_chako", "big_jump", 0)
  WAI(360)
  ANP("actor_soapwalker", "normal", 0)
  ANP("actor_puu", "normal", 0)
end

-- The spot at the left end leads back to the hall's door.
function ToHall()
  FAO(5)
  TRA("hall", "FromPuppyRoom", 34, 9)
end
