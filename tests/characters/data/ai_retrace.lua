-- The partner joins as a global entity on floor A, driven by the base AI toward player 1.
function Start()
  DNP('Start')
  SGP('test_partner', 3, 10, 1, 'partner')
  AGP('partner', true)
end
