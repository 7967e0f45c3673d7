// The light composite of a lit stage layer. Slot 0: the light target (cleared to white with
// alpha 0; lights add their alpha), slot 1: the layer image (drawn with straight alpha onto
// transparent black, so its colour is premultiplied). LayerLight holds the layer's hue,
// saturation and value shifts and its day light. The layer is shifted in colour, darkened to its
// day light and brought back toward full brightness where lights fall; the result is written
// premultiplied for the premultiplied blend state. With NO_COLOUR_SHIFT defined (the file
// "sys_finalLightPlain") the colour shift is left out: stage drawing uses that one for layers
// whose three shifts are 0, where the shift changes nothing.
#include "sys_quad.hlsli"

Texture2D LightImage : register(t0);
Texture2D LayerImage : register(t1);
SamplerState PointSampler : register(s0);

#ifdef PIXELSHADER
float3 RgbToHsv(float3 c)
{
    float maxC = max(c.r, max(c.g, c.b));
    float minC = min(c.r, min(c.g, c.b));
    float delta = maxC - minC;
    float h = 0.0;
    if (delta > 0.0)
    {
        if (maxC == c.r)
            h = (c.g - c.b) / delta;
        else if (maxC == c.g)
            h = 2.0 + (c.b - c.r) / delta;
        else
            h = 4.0 + (c.r - c.g) / delta;
        h = frac(h / 6.0 + 1.0);
    }
    float s = maxC > 0.0 ? delta / maxC : 0.0;
    return float3(h, s, maxC);
}

float3 HsvToRgb(float3 hsv)
{
    float3 k = saturate(abs(frac(hsv.x + float3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0);
    return hsv.z * lerp(float3(1.0, 1.0, 1.0), k, hsv.y);
}

float4 PSMain(QuadOutput input) : SV_Target
{
    float4 layer = LayerImage.Sample(PointSampler, input.TexCoord);
    if (layer.a <= 0.0)
        return float4(0.0, 0.0, 0.0, 0.0);
    float4 light = LightImage.Sample(PointSampler, input.TexCoord);
    float3 colour = layer.rgb / layer.a;
#ifndef NO_COLOUR_SHIFT
    if (LayerLight.x != 0.0 || LayerLight.y != 0.0 || LayerLight.z != 0.0)
    {
        // Hue in degrees, saturation and value as additive shifts.
        float3 hsv = RgbToHsv(colour);
        hsv.x = frac(hsv.x + LayerLight.x / 360.0 + 1.0);
        hsv.y = saturate(hsv.y + LayerLight.y);
        hsv.z = saturate(hsv.z + LayerLight.z);
        colour = HsvToRgb(hsv);
    }
#endif
    float day = saturate(LayerLight.w);
    float3 lit = day + (1.0 - day) * light.rgb * saturate(light.a);
    return float4(saturate(colour * lit) * layer.a, layer.a) * input.Color;
}
#endif
