// The textured quad of the renderer's textured batches, for shaders that only change the pixel
// stage: vertex input and output records and the vertex stage that places the quad.
#include "sys_constants.hlsli"

struct QuadInput
{
    float3 Position : POSITION;
    float4 Color : COLOR0;
    float2 TexCoord : TEXCOORD0;
};

struct QuadOutput
{
    float4 Position : SV_Position;
    float4 Color : COLOR0;
    float2 TexCoord : TEXCOORD0;
};

#ifdef VERTEXSHADER
QuadOutput VSMain(QuadInput input)
{
    QuadOutput output;
    output.Position = mul(Projection, float4(input.Position, 1.0));
    output.Color = input.Color;
    output.TexCoord = input.TexCoord;
    return output;
}
#endif
