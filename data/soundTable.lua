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
-- Quote
AddSoundTable("BF_014_get_xp", "BF_014_get_xp")
AddSoundTable("BF_015_quote_jump", "BF_015_quote_jump")
AddSoundTable("BF_016_quote_hurt", "BF_016_quote_hurt")
AddSoundTable("BF_017_quote_die", "BF_017_quote_die")
AddSoundTable("BF_020_health_refill", "BF_020_health_refill")
AddSoundTable("BF_024_quote_walk", "BF_024_quote_walk")
AddSoundTable("BF_fishjump", "BF_fishjump")
-- The other land characters
AddSoundTable("Climb", "Climb")
AddSoundTable("jumpNormal", "jumpNormal")
AddSoundTable("BF_puppy_landing", "BF_puppy_landing")
AddSoundTable("BF_puppy_move", "BF_puppy_move")
-- Kanpa and his skills
AddSoundTable("BF_012_block_destroy", "BF_012_block_destroy")
AddSoundTable("BF_018_menu_select", "BF_018_menu_select")
AddSoundTable("BF_031_shot_bounce", "BF_031_shot_bounce")
AddSoundTable("BF_050_tolvane_squeak", "BF_050_tolvane_squeak")
-- The enemies' shots
AddSoundTable("BF_021_bubble", "BF_021_bubble")
AddSoundTable("BF_044_missile_hit", "BF_044_missile_hit")
AddSoundTable("BF_051_enemy_hurt", "BF_051_enemy_hurt")
AddSoundTable("BF_053_enemy_hurt_small", "BF_053_enemy_hurt_small")
AddSoundTable("BF_054_enemy_hurt_cool", "BF_054_enemy_hurt_cool")
AddSoundTable("BF_071_little_crash", "BF_071_little_crash")
AddSoundTable("BF_110", "BF_110")

-- Level objects (looped): the large teleporter head's hum, the stream noise
AddSoundTable("BF_dry", "BF_dry")
AddSoundTable("BF_041_stream2", "BF_041_stream2")
-- Level objects: the MonsterX screen's smoke, the explosions of the screen and the bar, the
-- sunstone's rumble
AddSoundTable("BF_052_enemy_hurt_big", "BF_052_enemy_hurt_big")
AddSoundTable("BF_035_explosion1", "BF_035_explosion1")
AddSoundTable("BF_026_quake", "BF_026_quake")
-- Fish missiles, turrets, the red demon and the night spirit's shot (besides the enemy shots'
-- hurt, crash and fuse sounds above)
AddSoundTable("BF_028_shot_hit", "BF_028_shot_hit")
AddSoundTable("BF_039_em_fire", "BF_039_em_fire")
AddSoundTable("BF_072_big_crash", "BF_072_big_crash")
-- Mechanisms: the moving platforms' trips
AddSoundTable("BF_107_block_move", "BF_107_block_move")
AddSoundTable("BF_055_enemy_squeak2", "BF_055_enemy_squeak2")
AddSoundTable("BF_046_ironh_shot_fly", "BF_046_ironh_shot_fly")
AddSoundTable("BF_sea_enemy_hurt1", "BF_sea_enemy_hurt1")
AddSoundTable("BF_sea_destroy1", "BF_sea_destroy1")
AddSoundTable("BF_115_core_thrust", "BF_115_core_thrust")

-- Tracker drums: drum number -> ./data/org/drum/<name>.wav
AddDrumTable(0, "Bass01")
AddDrumTable(1, "Snare01")
AddDrumTable(2, "HiHat01")
AddDrumTable(3, "Tom01")
