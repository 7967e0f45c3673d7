-- Two signs whose events end at once: examining them only queues them.
function High()
end

function Far()
end
