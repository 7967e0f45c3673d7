-- Fonts of the interface: ./data/font/<name>.ttf (or .ttc, .otf), else the system font folders.
SetPixelFont_Size12("DejaVuSans", 12)
SetPixelFont_Size14("DejaVuSans", 14)
SetHQFont("DejaVuSans")
SetMsgboxTextOffY(2)
SetMsgboxTextOffY_scale_x1(1)
