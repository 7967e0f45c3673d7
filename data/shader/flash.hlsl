// The hurt flash of entities: the sprite as a white silhouette, keeping its shape and alpha.
#include "sys_quad.hlsli"

Texture2D Picture : register(t0);
SamplerState PointSampler : register(s0);

#ifdef PIXELSHADER
float4 PSMain(QuadOutput input) : SV_Target
{
    float alpha = Picture.Sample(PointSampler, input.TexCoord).a;
    return float4(1.0, 1.0, 1.0, alpha * input.Color.a);
}
#endif
