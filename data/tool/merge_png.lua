-- Merges the map editor's snapshot images into one layered Aseprite document.
-- Script parameters (aseprite -b -script-param NAME=VALUE … -script merge_png.lua):
--   argNum       the number of images
--   png0 … pngN-1 the images, all of one size, the furthest back first
--   output       the document to write
-- Each image becomes one layer, stacked in the order given (png0 at the bottom), named after its
-- file (without folder and extension). A missing parameter or an image that does not load ends
-- the script with an error before anything is written.

local params = app.params
local count = tonumber(params["argNum"])
local output = params["output"]
if count == nil or count < 1 then error("merge_png: argNum must be a positive number") end
if output == nil or output == "" then error("merge_png: output is missing") end

local function LayerName(path)
  local name = path:match("([^/\\]+)$") or path
  return name:gsub("%.[^%.]*$", "")
end

local images = {}
for i = 0, count - 1 do
  local path = params["png" .. i]
  if path == nil or path == "" then error("merge_png: png" .. i .. " is missing") end
  local image = Image{ fromFile = path }
  if image == nil then error("merge_png: cannot load " .. path) end
  images[#images + 1] = { image = image, name = LayerName(path) }
end

local first = images[1].image
local sprite = Sprite(first.width, first.height, ColorMode.RGB)
for i, entry in ipairs(images) do
  -- A new sprite comes with one empty layer: it takes the first image.
  local layer = (i == 1) and sprite.layers[1] or sprite:newLayer()
  layer.name = entry.name
  sprite:newCel(layer, sprite.frames[1], entry.image, Point(0, 0))
end
sprite:saveAs(output)
sprite:close()
