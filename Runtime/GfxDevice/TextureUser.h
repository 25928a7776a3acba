// TextureUser: what a texture needs of a material texture slot bound to it: the slot's place in the
// texture's user list and the two changes it must hear about. Texture environments derive from it.
#pragma once

class Texture;

class TextureUser
{
public:
    // The texture's mip bias changed (sampling reads it per slot).
    virtual void TextureMipBiasChanged(float bias) = 0;
    // The texture's UV scale changed (a padded or rescaled upload).
    virtual void TextureUVScaleChanged(float x, float y) = 0;

    // The texture whose user list holds this slot, and the slot's index in it; null and 0 when none.
    Texture* GetUserTexture() const { return m_UserTexture; }
    int GetTexUserIndex() const { return m_TexUserIndex; }

protected:
    TextureUser() = default;
    // A copy starts outside every list: joining one is the copier's choice, and a copied link would
    // name a list entry that points at the original.
    TextureUser(const TextureUser&) {}
    TextureUser& operator=(const TextureUser&) { return *this; }
    ~TextureUser() = default;

private:
    // Only the texture's list writes these, so a slot never disagrees with the list it is in.
    friend class Texture;
    Texture* m_UserTexture = nullptr;
    int m_TexUserIndex = 0;
};
