-- The sign: a question asked with the player's keys locked, then one with them free.
function Look()
  KEY()
  YNJ()
  KEY(false)
  YNJ()
  FLP("done")
end
