-- Faces of the message box: picture files in ./data/face/ and the face rectangles in them.
SetFaceFile("face_main", false)
SetFaceFile("face_smooth", true)
SetFaceID("quote_normal", "face_main", 0, 0, 48, 48)
SetFaceID("quote_smile", "face_main", 48, 0, 48, 48)
SetFaceID("curly_normal", "face_main", 0, 48, 48, 48)
SetFaceID("curly_smile", "face_main", 48, 48, 48, 48)
SetFaceID("narrator", "face_smooth", 0, 0, 96, 96)
