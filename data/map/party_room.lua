-- The party room's events.

-- The guests: characters join the world only as global entities (the map's own entities are
-- never players), so the room makes them on arrival and removes them when it is left.
Guests = {
  {"BF_mychar_king", 12, "king"},
  {"BF_mychar_puppy", 18, "puppy"},
  {"BF_mychar_jack", 25, "jack"},
  {"BF_mychar_santa", 32, "santa"},
}

-- Arriving through the enemy room's door: the guests stand on the floor facing the door, Jack and
-- Santa holding their guns (their sheets draw them only with the gun shown); on the first arrival
-- Curly joins beside the door as Quote's partner, her copy AI following player 1. Then the room
-- fades in.
function Arrive()
  for _, guest in ipairs(Guests) do
    SGP(guest[1], guest[2], 9, 0, guest[3])
  end
  AMC("show_gun", 0, "jack")
  AMC("show_gun", 0, "santa")
  if not FLJ("CurlyJoined") then
    FLP("CurlyJoined")
    SGP("BF_mychar_curly", 5, 9, 0, "curly")
    AGP("curly", true, "player1")
  end
  FAI(5)
end

-- The spot at the left end leads back to the enemy room's door (the screen fades out on the way);
-- the guests stay behind.
function ToEnemyRoom()
  for _, guest in ipairs(Guests) do
    DGP(guest[3])
  end
  FAO(5)
  TRA("enemy_room", "FromPartyRoom", 78, 9)
end

-- The guests speak when examined, each with its face (the shared Say).
function TalkKing()
  Say("King: Mind the critters.", "king_normal")
end

function TalkPuppy()
  Say("Woof!", "puppy_smile")
end

function TalkJack()
  Say("Jack: Nice shooting.", "jack_smile")
end

function TalkSanta()
  Say("Santa: Curly follows you.", "santa_normal")
end

-- The door at the right end leads to the hall (the guests stay behind here too).
function ToHall()
  for _, guest in ipairs(Guests) do
    DGP(guest[3])
  end
  FAO(5)
  TRA("hall", "Arrive", 2, 9)
end

-- Back from the hall, on the right-end door: the guests come back as on any arrival.
function FromHall()
  Arrive()
end
