// The renderer's constant block (slot 0): the C++ side lays it out the same way, in whole
// float4 groups.
cbuffer RendererConstants : register(b0)
{
    float4x4 Projection;
    float TargetWidth;
    float TargetHeight;
    float ViewScale;
    float CameraX;
    float CameraY;
    float TextureWidth;
    float TextureHeight;
    float Spare;
    float4 LayerLight;
};
