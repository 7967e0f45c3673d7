// Untextured coloured geometry of the renderer's pen batches.
#include "sys_constants.hlsli"

struct PenInput
{
    float3 Position : POSITION;
    float4 Color : COLOR0;
};

struct PenOutput
{
    float4 Position : SV_Position;
    float4 Color : COLOR0;
};

#ifdef VERTEXSHADER
PenOutput VSMain(PenInput input)
{
    PenOutput output;
    output.Position = mul(Projection, float4(input.Position, 1.0));
    output.Color = input.Color;
    return output;
}
#endif

#ifdef PIXELSHADER
float4 PSMain(PenOutput input) : SV_Target
{
    return input.Color;
}
#endif
