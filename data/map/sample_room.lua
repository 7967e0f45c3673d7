-- The sample room's events.

-- The new game's start event (the stage is lit by its setting; the shared script has started
-- the play timer).
function Start()
  -- A new game starts lit: the light switches of the rooms only take themselves away.
  FLP("Lit")
end

-- The sign touched on the way right. It speaks once per touch: it goes quiet (takes the setup of
-- "SignRest") and the tiles on both sides of it arm themselves; stepping on one of them wakes the
-- sign again.
function TouchSign()
  SignGift()
  CNP("TouchSign", "SignRest")
  CNP("SignNear", "SignArm")
  CNP("SignNear", "SignArm")
  FAC("quote_normal")
  -- The key to press in yellow: a style run of the message box.
  MSG("A sign. Press ")
  FCL(2)
  CAT("down")
  FCL()
  CAT(" at the next sign.")
  WAI(90)
  FAC()
end

-- Stepping off the touch sign: the two side tiles go quiet, the sign speaks again at the next
-- touch.
function SignArm()
  CNP("SignArm", "SignNear")
  CNP("SignArm", "SignNear")
  CNP("SignRest", "TouchSign")
end

-- The save sign: examined, it offers to save; "continue" on the title comes back here.
function SaveSign()
  KEY()
  FAC("quote_normal")
  MSG("Save the game here?")
  YNJ()
  CLR()
  if YES() then
    if SAV() then
      FAC("quote_smile")
      MSG("Saved.")
    else
      FAC("quote_hurt")
      MSG("The game could not be saved.")
    end
  else
    MSG("Not saved.")
  end
  NOD()
  FAC()
  KEY(false)
end

-- The sign's gift: the first touch puts an empty capsule into the inventory (the inventory key
-- opens it).
function SignGift()
  if not FLJ("SignGift") then
    FLP("SignGift")
    ITP("EmptyCapsule")
  end
end

-- The sign read with the check key: a question, a flag, an answer.
function CheckSign()
  if FLJ("SignMarked") then
    Say("Your mark is still here.")
    return
  end
  KEY()
  FAC("quote_normal")
  MSG("Leave a mark on the sign?")
  YNJ()
  if YES() then
    FLP("SignMarked")
    CLR()
    MSG("Marked.")
  else
    CLR()
    MSG("Left as it is.")
  end
  NOD()
  FAC()
  KEY(false)
end

-- The health refill: back to full life.
function RefillHere()
  LIP(1000)
  Say("Life restored.", "quote_smile")
end

-- The chest: shown open from then on (also after a door or a saved game); its items, an empty
-- capsule and the map (the map key then shows the overview), are given only the first time.
FlagLook("ChestOpened", "OpenChest", 0, 1)

function OpenChest()
  ANP("OpenChest", 0, 1)
  if FLJ("ChestOpened") then
    Say("The chest is empty.")
  else
    FLP("ChestOpened")
    ITP("EmptyCapsule")
    ITP("MapSystem")
    Say("An empty capsule and the map!\nW shows the map.", "quote_smile")
  end
end

-- The door at the right end leads to the enemy room.
function ToCritterRoom()
  TRA("enemy_room", "Arrive", 2, 9)
end

-- Back from the enemy room.
function FromEnemyRoom()
  ShowFlagLooks()
end
