// Area-average downscale: every output texel is the average of the input area it covers,
// partly covered input texels weighted by the covered fraction. Sizes come from the resources.
#ifdef COMPUTESHADER
Texture2D<float4> Source : register(t0);
RWTexture2D<float4> Destination : register(u0);

[numthreads(16, 16, 1)]
void CSMain(uint3 id : SV_DispatchThreadID)
{
    uint inW, inH, outW, outH;
    Source.GetDimensions(inW, inH);
    Destination.GetDimensions(outW, outH);
    if (id.x >= outW || id.y >= outH)
        return;
    float stepX = (float)inW / (float)outW;
    float stepY = (float)inH / (float)outH;
    float x0 = id.x * stepX, x1 = x0 + stepX;
    float y0 = id.y * stepY, y1 = y0 + stepY;
    uint lastX = min((uint)ceil(x1), inW);
    uint lastY = min((uint)ceil(y1), inH);
    float4 sum = float4(0, 0, 0, 0);
    float area = 0;
    for (uint y = (uint)y0; y < lastY; ++y)
    {
        float wy = min(y + 1.0, y1) - max((float)y, y0);
        for (uint x = (uint)x0; x < lastX; ++x)
        {
            float wx = min(x + 1.0, x1) - max((float)x, x0);
            sum += Source.Load(int3(x, y, 0)) * (wx * wy);
            area += wx * wy;
        }
    }
    Destination[id.xy] = area > 0 ? sum / area : float4(0, 0, 0, 0);
}
#endif
