-- The scripted run's second map: its event marks the arrival.
function Arrive()
  FLP("arrived")
end
