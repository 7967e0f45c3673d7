-- Sound names used by the game and the entities -> sound files in ./data/wav/ (".pxt" or ".wav").
AddSoundTable("MenuOk", "MenuOk")
AddSoundTable("MenuCancel", "MenuCancel")
AddSoundTable("YNJSelect", "YNJSelect")
AddSoundTable("BF_003_quote_bonkhead", "BF_003_quote_bonkhead")
AddSoundTable("BF_004_switchweapon", "BF_004_switchweapon")
AddSoundTable("BF_023_thud", "BF_023_thud")
AddSoundTable("BF_025_funny_explode", "BF_025_funny_explode")
AddSoundTable("BF_027_level_up", "BF_027_level_up")
AddSoundTable("BF_043_computer_beep", "BF_043_computer_beep")
AddSoundTable("BF_045_xp_bounce", "BF_045_xp_bounce")
AddSoundTable("BF_056_splash", "BF_056_splash")
AddSoundTable("BF_070_expl_small", "BF_070_expl_small")
AddSoundTable("BF_103_curly_charge_gun", "BF_103_curly_charge_gun")
AddSoundTable("BF_104", "BF_104")
-- The message box types with the menu beep.
AddSoundTable("MsgType", "YNJSelect")

-- Tracker drums: drum number -> ./data/org/drum/<name>.wav
AddDrumTable(0, "Bass01")
AddDrumTable(1, "Snare01")
AddDrumTable(2, "HiHat01")
AddDrumTable(3, "Tom01")
