-- The sample room's events.

-- The new game's start event (the stage is lit by its setting).
function Start()
  -- The play timer runs, shown at the top right, from the start of the game.
  TIM(true, true)
end

-- The light switch on the start tiles: a map test or a recording starts in the dark; touching it
-- fades the room in once (both switch tiles are removed, so it does not run again).
function RoomLight()
  DNP("RoomLight")
  FAI(5)
end

-- The sign touched on the way right.
function TouchSign()
  SignGift()
  -- The key to press in yellow: a style run of the message box.
  MSG("A sign: press ")
  FCL(2)
  CAT("down")
  FCL()
  CAT(" at the next one to read it.")
  WAI(90)
end

-- The sign's gift: the first touch puts a life capsule into the inventory (the inventory key
-- opens it).
function SignGift()
  if not FLJ("SignGift") then
    FLP("SignGift")
    ITP("LifeCapsule")
  end
end

-- The sign read with the check key: a question, a flag, an answer.
function CheckSign()
  if FLJ("SignMarked") then
    MSG("Your mark is still here.")
    NOD()
    return
  end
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
end

-- The save point: saves the game where the player stands.
function SaveHere()
  SAV()
  MSG("Saved.")
  NOD()
end

-- The health refill: back to full life.
function RefillHere()
  LIP(1000)
  MSG("Life restored.")
  NOD()
end

-- The chest: shown open from then on; its item is given only the first time.
function OpenChest()
  ANP("OpenChest", 0, 1)
  if FLJ("ChestOpened") then
    MSG("The chest is empty.")
  else
    FLP("ChestOpened")
    ITP("LifeCapsule")
    MSG("Found a life capsule.")
  end
  NOD()
end

-- The door at the right end leads to the enemy room.
function ToCritterRoom()
  TRA("enemy_room", "Arrive", 2, 9)
end

-- Back from the enemy room.
function FromEnemyRoom()
end
