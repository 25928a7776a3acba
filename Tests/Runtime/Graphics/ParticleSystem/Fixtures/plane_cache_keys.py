# The plane cache keys of the collision tests: voxel (x/s, y/4s, z/s) floored, MurmurHash64A of the three
# int32 with seed 0xdeadbeef186726fe, xor the direction class. Prints the C++ table rows.
import struct, math
M=0xc6a4a7935bd1e995; R=47; MASK=(1<<64)-1
def murmur64a(data, seed):
    h=(seed ^ (len(data)*M)) & MASK
    n=len(data)//8
    for i in range(n):
        k=struct.unpack_from('<Q',data,i*8)[0]
        k=(k*M)&MASK; k^=k>>R; k=(k*M)&MASK
        h^=k; h=(h*M)&MASK
    tail=data[n*8:]
    if tail:
        for i in reversed(range(len(tail))):
            h^=tail[i]<<(8*i)
        h=(h*M)&MASK
    h^=h>>R; h=(h*M)&MASK; h^=h>>R
    return h
def f32(x): return struct.unpack('<f',struct.pack('<f',x))[0]
def key(o,d,s):
    s=f32(s)
    vx=math.floor(f32(f32(o[0])/s)); vy=math.floor(f32(f32(o[1])/f32(4*s))); vz=math.floor(f32(f32(o[2])/s))
    h=murmur64a(struct.pack('<iii',vx,vy,vz),0xdeadbeef186726fe)
    ax,ay,az=abs(d[0]),abs(d[1]),abs(d[2])
    if ax>=ay and ax>=az: c=0 if d[0]>0 else 1
    elif ay>=az: c=2 if d[1]>0 else 3
    else: c=4 if d[2]>0 else 5
    return h^c
cases=[((0.1,0.2,0.3),(1,0,0),0.5),((-0.1,1.9,0.3),(-1,0.5,0),0.5),((3.7,-2.1,-0.6),(0,2,1),0.25),((0,0,0),(0,-1,0.5),1.0),((10.2,7.9,-3.3),(0,0.1,0.2),0.5),((-5.5,-5.5,-5.5),(0,0,-3),2.0)]
for o,d,s in cases:
    print('{{%r, %r, %r}, {%r, %r, %r}, %rf, 0x%016xull},'%(o[0],o[1],o[2],d[0],d[1],d[2],s,key(o,d,s)))
print('empty 0x%016x'%murmur64a(struct.pack('<iii',2147483647,2147483647,2147483647),0xdeadbeef186726fe))
