// The hurt flash of entities: the sprite as a white silhouette, keeping its shape and alpha.
#include "sys_constants.hlsli"

Texture2D Picture : register(t0);
SamplerState PointSampler : register(s0);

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

#ifdef PIXELSHADER
float4 PSMain(QuadOutput input) : SV_Target
{
    float alpha = Picture.Sample(PointSampler, input.TexCoord).a;
    return float4(1.0, 1.0, 1.0, alpha * input.Color.a);
}
#endif
