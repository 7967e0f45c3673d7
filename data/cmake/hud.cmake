# Pictures of the HUD, written by webpgen from their text descriptions in sources/hud/: the panel
# sheet of the sample character ("./data/mcui/quote.webp"), the item rows and boss bar sheets of
# "./data/sys/", and the pictures of the sprite sheets "menu_key", "ui" and "sys_obj" (their
# animations are data/pid/menu_key.pid.xml, data/pid/ui.pid.xml and data/pid/sys_obj.pid.xml).
set(hud_sheets
    "mcui_quote.txt=mcui/quote.webp"
    "sys_ui.txt=sys/ui.webp"
    "bosshpbar.txt=sys/bosshpbar.webp"
    "bossdmgbar.txt=sys/bossdmgbar.webp"
    "menu_key.txt=pid/menu_key.webp"
    "ui.txt=pid/ui.webp"
    "sys_obj.txt=pid/sys_obj.webp")
foreach(pair IN LISTS hud_sheets)
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 hud_src_name)
  list(GET pair 1 hud_out_rel)
  tazzo_webpgen(TAZZO_DATA_OUTPUTS ${CMAKE_CURRENT_SOURCE_DIR}/sources/hud/${hud_src_name}
                ${TAZZO_RUN_DATA_DIR}/${hud_out_rel})
endforeach()
