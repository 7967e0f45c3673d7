-- The scripted run: a message, a key, a choice, a flag, a wait and a map change.
function Talk()
  MSG("你好")
  NOD()
  YNJ()
  if YES() then
    FLP("yes")
  end
  WAI(10)
  TRA("e2e_script2", "Arrive", 3, 4)
end
